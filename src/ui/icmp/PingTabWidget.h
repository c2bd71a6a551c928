#pragma once

#include "icmp/PingPageView.h"
#include "ui/HostComboBox.h"
#include "ui/PageWidget.h"
#include "ui/TabFactory.h"
#include "ui/icmp/CPingSetupDialog.h"

#include <QPointer>
#include <functional>

class CPing;

class QCheckBox;
class QPlainTextEdit;
class ActivityIndicator;
class QRadioButton;
class ResultListView;
class ResultsPaneWidget;
struct TextEditorCommand;

// The widget of the Ping tab: host entry, Ping, Stop and Setup buttons, the
// resolve and AutoPing boxes, the view buttons, and either the list view with
// its summary pane or the results pane. It shows what the page sets and hands
// every control to the page.
class PingTabWidget : public PageWidget, public PingPageView {
    Q_OBJECT
public:
    // Starts an editor command, the desktop's default handler when it has no
    // program; false when nothing could be started.
    using EditorLauncher = std::function<bool(const TextEditorCommand& command, const QString& filePath)>;

    explicit PingTabWidget(CPing& page, QWidget* parent = nullptr);

    static TabFactory::Tab makeTab(AppContext& app, int tabIndex);

    HostComboBox* hostEntry() const { return hostEntry_; }
    ResultListView* listView() const { return listView_; }
    QPlainTextEdit* summaryPane() const { return summary_; }
    ResultsPaneWidget* resultsPane() const { return resultsPane_; }
    CPingSetupDialog* setupDialog() const { return setupDialog_; }
    void setEditorLauncher(EditorLauncher launcher) { launcher_ = std::move(launcher); }

    void setChecked(int controlId, bool checked) override;
    void showListView(bool listView) override;
    void setListFont(const QFont& font) override;
    void runSetupDialog(const PingSetup& values, std::function<void(std::optional<PingSetup>)> done) override;
    bool openTextEditor(const QString& filePath) override;

private:
    void showActivity(bool running);

    CPing& page_;
    HostComboBox* hostEntry_;
    ActivityIndicator* activity_;
    QCheckBox* resolve_;
    QCheckBox* autoPing_;
    QRadioButton* listButton_;
    QRadioButton* classicButton_;
    QWidget* listPanel_;
    ResultListView* listView_;
    QPlainTextEdit* summary_;
    ResultsPaneWidget* resultsPane_;
    QPointer<CPingSetupDialog> setupDialog_;
    EditorLauncher launcher_;
};
