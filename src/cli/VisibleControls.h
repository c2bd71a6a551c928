#pragma once

#include <QString>
#include <QStringView>

// `text` with its control characters written out as `cat -v` shows them: a C0
// control as ^@ to ^_ (ESC is ^[), DEL as ^?, a C1 control as M-^@ to M-^_.
// TAB and LF stay as they are. Server replies reach a terminal through this, so
// that no reply can move the cursor, retitle the window or clear the screen; the
// marks are plain ASCII, readable in any locale.
QString withVisibleControls(QStringView text);
