#pragma once

struct Service {};

unsigned serviceBackground();
