#pragma once

struct Reply {};
