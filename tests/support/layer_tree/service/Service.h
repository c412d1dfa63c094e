#pragma once

struct Service {};
