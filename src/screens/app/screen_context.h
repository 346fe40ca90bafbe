#pragma once

class AppRoot;
class AppShellController;
class ScreenNavigator;

// What every screen of a window is built with: the program's services, the root screen's
// controller and the window's navigator.
struct ScreenContext
{
    AppRoot &root;
    AppShellController &shell;
    ScreenNavigator &navigator;
};
