#pragma once

struct AccountRows {};
