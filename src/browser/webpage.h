#ifndef TAVRIO_WEBPAGE_H
#define TAVRIO_WEBPAGE_H

#include "programwebpage.h"

// The page of the mini browser's view (WebView). Its network access manager
// is given by the mini browser.
class WebPage : public ProgramWebPage
{
    Q_OBJECT
public:
    explicit WebPage(QObject* parent = nullptr);
};

#endif // TAVRIO_WEBPAGE_H
