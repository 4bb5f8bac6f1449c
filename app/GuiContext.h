#pragma once

#include <QGuiApplication>
#include <memory>

// Fonts, images and printing need a GUI application object; the command-line
// programs make one on the offscreen platform unless another is asked for.
class GuiContext {
public:
    GuiContext(int& argc, char** argv);

private:
    std::unique_ptr<QGuiApplication> m_app;
};
