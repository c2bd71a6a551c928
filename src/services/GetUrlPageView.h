#pragma once

class CGetURL;

// What the Get URL tab needs of its widget beyond the text controls of PageView.
class GetUrlPageView {
public:
    virtual ~GetUrlPageView() = default;

    // Opens the HTTP Internet Access dialog over the page's proxy values and
    // returns at once; on OK the dialog hands its checked values to
    // CGetURL::applySetup().
    virtual void runSetupDialog(CGetURL& page) = 0;
};
