#pragma once

struct StandIn {};
