// FIFOs standing where a program expects a data file, and a guard that ends a read that blocks.
//
// Opening a FIFO for reading waits for a writer. A reader that does so would hang the test for
// good; the guard runs the call on its own thread, and when it has not returned within the time
// given, opens the FIFO for writing itself, which releases the blocked open (the read then sees
// the end of the file), and reports the hang.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// Makes a FIFO at `path`; false when it cannot.
bool make_fifo(const std::string& path);

// Runs `call`; true when it returned within `seconds`. Otherwise releases a reader blocked on the
// FIFO at `fifo_path`, waits for the call to end and returns false.
bool returns_within(const std::function<void()>& call, const std::string& fifo_path, int seconds = 5);

}  // namespace test_support
