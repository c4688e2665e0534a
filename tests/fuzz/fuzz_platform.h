// Standard input and the clock of the in-process targets (see fuzz_platform.cpp).
#pragma once
#include <cstdint>
#include <string>

constexpr uint64_t SEARCH_NODE_BUDGET = 256;

// The bytes standard input yields from now on, followed by "quit".
void SetFuzzInput(const std::string& bytes);
