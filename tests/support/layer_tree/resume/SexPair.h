#pragma once

struct SexPair {};
