#ifndef MESSAGETEXT_H
#define MESSAGETEXT_H

#include <QString>

// The program's message boxes show their translated text followed by six
// spaces, which keeps the text clear of the box's buttons and border.
inline QString messageText(const QString& translated)
{
    return translated + QLatin1String("      ");
}

#endif // MESSAGETEXT_H
