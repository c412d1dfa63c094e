#pragma once

struct Record {};
