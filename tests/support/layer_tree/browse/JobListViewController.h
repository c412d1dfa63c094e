#pragma once

struct JobListViewController {};
