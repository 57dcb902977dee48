/*
 * Checks how Round and MulDiv treat halves, negative values and, for MulDiv, a zero divisor.
 */
#include "rtl/KVMath.h"

#include <gtest/gtest.h>

TEST(KVMath, RoundHalvesToEvenAndMulDivHalvesAwayFromZero)
{
    struct
    {
        double in;
        qint64 out;
    } rounds[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (auto c : rounds)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
    struct
    {
        int v, n, d, out;
    } muldivs[] = {{1, 1, 2, 1},   {-1, 1, 2, -1}, {3, 1, 2, 2}, {5, 144, 96, 8},
                   {7, 96, 96, 7}, {1, -1, 2, -1}, {1, 1, 0, -1}};
    // 5 * 144 / 96 is 7.5 and gives 8; the row with divisor 0 gives -1.
    for (auto c : muldivs)
        EXPECT_EQ(MulDiv(c.v, c.n, c.d), c.out) << c.v << "*" << c.n << "/" << c.d;
}
