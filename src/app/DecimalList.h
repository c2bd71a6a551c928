#pragma once

#include <QList>
#include <QString>
#include <optional>

// Comma-separated decimal numbers as the settings keep them ("-12,0,400,...").
namespace DecimalList {

// Exactly `count` numbers, each a decimal integer (surrounding spaces allowed);
// nullopt for more or fewer numbers, empty fields or any other text.
std::optional<QList<qint64>> parse(const QString& text, qsizetype count);

QString join(const QList<qint64>& numbers);

} // namespace DecimalList
