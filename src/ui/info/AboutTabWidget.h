#pragma once

#include "ui/PageWidget.h"

class CAboutTab;
class CStaticLink;

// The About tab: the program's name, the four lines of this computer, the
// maker's mail and web links, File Versions... and Tip of the Day....
class AboutTabWidget : public PageWidget {
    Q_OBJECT
public:
    explicit AboutTabWidget(CAboutTab& page, QWidget* parent = nullptr);

    CStaticLink* mailLink() const { return mailLink_; }
    CStaticLink* webLink() const { return webLink_; }

private:
    CStaticLink* mailLink_;
    CStaticLink* webLink_;
};
