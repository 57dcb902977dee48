#pragma once

#include <QString>

// The product web site: its base address is a setting ("Options",
// "Website.Address") so that a company installation can point it elsewhere.
namespace Website {
QString BaseAddress();
// The base address followed by the path ("/help/index.html").
QString Page(const QString &path);
} // namespace Website
