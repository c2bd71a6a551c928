#pragma once

#include "app/ResultsPaneView.h"
#include "ui/PageWidget.h"
#include "ui/ResultsPaneDialogs.h"

class CSocketInfo;

// The WinSock Info tab: eight read-only fields in the results font and the help
// link. The tab has no pane of its own: to the results commands the fields are
// the pane, whose font they take and over which the print dialog opens; there is
// nothing in them to search or select as one text.
class SocketInfoWidget : public PageWidget, public ResultsPaneView {
    Q_OBJECT
public:
    explicit SocketInfoWidget(CSocketInfo& page, QWidget* parent = nullptr);

    void setPaneText(const QString&) override {}
    void appendPaneText(const QString&) override {}
    void setPaneFont(const QFont& font) override;
    void moveCaretToLastLine() override {}
    Selection selection() const override { return {}; }
    void setSelection(int, int) override {}
    void focusPane() override {}
    void runFindDialog(const QStringList&, std::function<void(std::optional<QString>)> done) override
    {
        done(std::nullopt);
    }
    void runAutoPasteDialog(const QString&, const QString&,
                            std::function<void(AutoPasteChoice)> done) override
    {
        done(AutoPasteChoice::Cancel);
    }
    void choosePrintTarget(const QString& documentName, std::function<void(QPagedPaintDevice*)> done) override
    {
        dialogs_.choosePrintTarget(documentName, std::move(done));
    }

private:
    ResultsPaneDialogs dialogs_;
};
