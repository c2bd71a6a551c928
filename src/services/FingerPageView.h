#pragma once

#include <functional>

class FingerSetup;

// What the Finger tab needs of its widget beyond the text controls of PageView.
class FingerPageView {
public:
    virtual ~FingerPageView() = default;

    // Opens the Finger Setup dialog over `setup`, which checks its OK, and
    // returns at once; `done` gets true on OK, false on Cancel, and is never
    // called once the view has gone.
    virtual void runSetupDialog(FingerSetup& setup, std::function<void(bool accepted)> done) = 0;
};
