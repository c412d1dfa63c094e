#pragma once

struct Player {};
