#pragma once

struct LoginViewController {};
