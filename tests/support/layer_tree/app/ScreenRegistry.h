#pragma once

struct ScreenRegistry {};
