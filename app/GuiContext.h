#pragma once

#include <QGuiApplication>
#include <memory>

// Fonts, images and printing need a GUI application object; the command-line
// programs make one on the offscreen platform unless another is asked for.
// It sees the program's name only: the command line is the program's, and
// a file named like one of the toolkit's options stays a file.
class GuiContext {
public:
    explicit GuiContext(char* program);

private:
    int m_nArgc = 1;
    char* m_argv[2];
    std::unique_ptr<QGuiApplication> m_app;
};
