#pragma once

struct MapView {};
