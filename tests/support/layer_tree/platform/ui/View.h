#pragma once

struct View {};
