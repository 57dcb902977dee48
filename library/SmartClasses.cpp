/*
 * Gives TObjectEx, the interface-offering base class, its virtual destructor out of line.
 */
#include "SmartClasses.h"

TObjectEx::~TObjectEx() = default;
