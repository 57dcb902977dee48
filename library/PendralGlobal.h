/*
 * Switches PENDRAL_EXPORT between exporting symbols, when PENDRAL_LIBRARY is defined, and
 * importing them.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(PENDRAL_LIBRARY)
#define PENDRAL_EXPORT Q_DECL_EXPORT
#else
#define PENDRAL_EXPORT Q_DECL_IMPORT
#endif
