// An environment variable set (or removed) for a test's scope.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <optional>
#include <string>

namespace morvane::test_support {

// Sets (or, without a value, removes) an environment variable for the
// object's lifetime.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* before = std::getenv(name))
            before_ = before;
        if (value)
            qputenv(name, QByteArray(value->c_str()));
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (before_)
            qputenv(name_, QByteArray(before_->c_str()));
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> before_;
};

} // namespace morvane::test_support
