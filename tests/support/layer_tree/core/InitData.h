#pragma once

struct InitData {};
