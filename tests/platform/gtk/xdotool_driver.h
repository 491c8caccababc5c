// xdotool acting as the user: keys, text and pointer presses reach the X
// server as input events, and go where the server sends them, the focused
// window for keys.
#ifndef PIXMORA_TEST_XDOTOOL_DRIVER_H
#define PIXMORA_TEST_XDOTOOL_DRIVER_H

#include "x_connection.h"

#include <string>
#include <utility>
#include <vector>

class XdotoolDriver {
public:
    // xdotool runs with exactly `environment`, which names the display.
    explicit XdotoolDriver(std::vector<std::string> environment) : m_environment(std::move(environment)) {}

    // xdotool with these arguments; true when it succeeded.
    bool Run(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
    // Gives `window` the keyboard focus, waiting until it has it.
    bool Focus(WindowId window) const;
    // Keys as xdotool names them, e.g. "alt+f".
    bool Keys(const std::string& keys) const;
    // Types `text`, UTF-8 in any locale, into the focused window.
    bool Type(const std::string& text) const;
    // Moves the pointer to the screen point (x, y) and presses `button`
    // `count` times, `delayMs` apart.
    bool Click(int x, int y, int button, int count, int delayMs) const;

private:
    std::vector<std::string> m_environment;
};

#endif
