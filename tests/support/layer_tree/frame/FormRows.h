#pragma once

struct FormRows {};
