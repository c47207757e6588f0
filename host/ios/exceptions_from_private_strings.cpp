// The two constructors of the standard exception bases that take a string,
// for the iOS archive's private copy of the C++ library: its strings live in
// their own namespace, so the device's C++ runtime, which has these
// constructors for its own strings only, cannot answer them. Each hands the
// text to the constructor from a C string, which every device has; their
// names carry the private namespace, so they meet nothing in the app's link.
#include <stdexcept>
#include <string>

namespace std {

logic_error::logic_error(const string& message) : logic_error(message.c_str()) {}

runtime_error::runtime_error(const string& message) : runtime_error(message.c_str()) {}

}  // namespace std
