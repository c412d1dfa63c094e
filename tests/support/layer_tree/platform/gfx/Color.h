#pragma once

struct Color {};
