#include "cli/ConsoleResultsView.h"

#include "cli/VisibleControls.h"

void ConsoleResultsView::finish()
{
    writeHeld();
    endLine();
}

void ConsoleResultsView::setPaneText(const QString& text)
{
    held_.clear();
    if (!streaming_) {
        held_ = text;
    } else if (text.startsWith(written_)) {
        write(text.mid(written_.size()));
    } else {
        endLine();
        written_.clear();
        write(text);
    }
}

void ConsoleResultsView::appendPaneText(const QString& text)
{
    if (!streaming_) {
        held_ += text;
        return;
    }
    writeHeld();
    write(text);
}

void ConsoleResultsView::writeHeld()
{
    write(held_);
    held_.clear();
}

void ConsoleResultsView::endLine()
{
    if (!lineEndedEarly_ && !written_.isEmpty() && !written_.endsWith(QLatin1Char('\n')))
        write(QStringLiteral("\n"));
}

void ConsoleResultsView::write(const QString& text)
{
    if (text.isEmpty() || discarding_)
        return;
    written_ += text;
    QString shown = text;
    if (lineEndedEarly_) {
        lineEndedEarly_ = false;
        if (shown.startsWith(QLatin1String("\r\n")))
            shown.remove(0, 2);
        else if (shown.startsWith(QLatin1Char('\n')))
            shown.remove(0, 1);
    }
    if (wholeLines_ && !text.endsWith(QLatin1Char('\n'))) {
        shown += QLatin1Char('\n');
        lineEndedEarly_ = true;
    }
    out_ << withVisibleControls(shown);
    out_.flush();
}

void ConsoleResultsView::runFindDialog(const QStringList&, std::function<void(std::optional<QString>)> done)
{
    done(std::nullopt);
}

void ConsoleResultsView::runAutoPasteDialog(const QString&, const QString&,
                                            std::function<void(AutoPasteChoice)> done)
{
    done(AutoPasteChoice::Cancel);
}

void ConsoleResultsView::choosePrintTarget(const QString&, std::function<void(QPagedPaintDevice*)> done)
{
    done(nullptr);
}
