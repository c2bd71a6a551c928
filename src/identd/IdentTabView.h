#pragma once

#include "identd/IdentConfig.h"

#include <QStringList>
#include <functional>
#include <optional>

// What the IDENT Server tab needs of its widget beyond the text controls of
// PageView: its check box, the configuration dialog and the editor.
class IdentTabView {
public:
    virtual ~IdentTabView() = default;

    virtual void setChecked(int controlId, bool checked) = 0;
    // Opens the configuration dialog over `userNames` (the history list, newest
    // first) and returns at once; `done` gets the values on OK, nullopt on
    // Cancel, and never once the view has gone.
    virtual void runConfigDialog(const QStringList& userNames, const IdentConfig& values,
                                 std::function<void(std::optional<IdentConfig>)> done) = 0;
    // Opens `filePath` in the user's text editor, without waiting for it; false
    // when no editor could be started.
    virtual bool openTextEditor(const QString& filePath) = 0;
};
