#pragma once

struct WindowHost {};
