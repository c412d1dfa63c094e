#pragma once

struct Clock {};
