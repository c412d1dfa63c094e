#pragma once

struct JobRows {};
