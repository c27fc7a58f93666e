#ifndef TAVRIO_XWEBPAGE_H
#define TAVRIO_XWEBPAGE_H

#include "programwebpage.h"

// The page of the feed view and of the hidden capture view (XWebView). Its
// requests go through the program's main NetworkAccessManager, where the URL
// capture sees them.
class XWebPage : public ProgramWebPage
{
    Q_OBJECT
public:
    explicit XWebPage(QObject* parent = nullptr);
};

#endif // TAVRIO_XWEBPAGE_H
