#pragma once

#include <QUrl>
#include <QWizard>

// The tutorial: nine pages, each with a picture and a few paragraphs on one
// group of tools. Shown without a loop of its own; it deletes itself when closed.
class CTutorialSheet : public QWizard {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Wizard"; // 130
    static constexpr int kHelpLinkId = 1290;

    struct PageText {
        const char* title;
        const char* body; // paragraphs separated by blank lines
    };
    static const PageText kPages[9];

    // `helpPage` is the tutorial's help page, behind the link on the first page.
    explicit CTutorialSheet(const QUrl& helpPage, QWidget* parent = nullptr);

    // Shows a new tutorial over `parent`.
    static CTutorialSheet* start(const QUrl& helpPage, QWidget* parent);
};
