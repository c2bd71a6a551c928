#pragma once

#include "icmp/PingSetup.h"

#include <QString>
#include <functional>
#include <optional>

class QFont;

// What the Ping tab needs of its widget beyond the text controls of PageView:
// check boxes and radio buttons, the three views, the setup dialog and the editor.
class PingPageView {
public:
    // How the tab shows its sets; "PingSetup"/"ViewType" stores the number.
    enum class View {
        List = 0,    // the list view with the summary pane under it
        Classic = 1, // the results pane
        Graph = 2,   // round trips and losses over time
    };

    virtual ~PingPageView() = default;

    virtual void setChecked(int controlId, bool checked) = 0;
    // Shows `view` and hides the others.
    virtual void showView(View view) = 0;
    virtual void setListFont(const QFont& font) = 0;
    // Opens the "Ping Setup" dialog and returns at once; `done` gets the values
    // on OK, nullopt on Cancel, and never once the view has gone.
    virtual void runSetupDialog(const PingSetup& values,
                                std::function<void(std::optional<PingSetup>)> done) = 0;
    // Opens `filePath` in the user's text editor, without waiting for it; false
    // when no editor could be started.
    virtual bool openTextEditor(const QString& filePath) = 0;
};
