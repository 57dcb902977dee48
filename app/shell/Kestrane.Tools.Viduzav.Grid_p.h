#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

// Row heights with their prefix sums in a Fenwick tree, so that the top of a
// row and the row at a position cost logarithmic time however long the
// minutes are. Inserting or removing rows shifts the plain heights and
// rebuilds the tree on the next query, in linear time.
class TRowHeightSums
{
public:
    int Count() const { return int(FHeights.size()); }
    int Height(int index) const { return FHeights[size_t(index)]; }

    void Insert(int index, int height)
    {
        FHeights.insert(FHeights.begin() + index, height);
        FTreeValid = false;
    }
    void Erase(int index)
    {
        FHeights.erase(FHeights.begin() + index);
        FTreeValid = false;
    }
    // Removes the heights whose flag is set, keeping the others in order.
    void EraseIf(const std::vector<bool> &erase)
    {
        size_t out = 0;
        for (size_t i = 0; i < FHeights.size(); ++i)
            if (!erase[i])
                FHeights[out++] = FHeights[i];
        FHeights.resize(out);
        FTreeValid = false;
    }
    void Move(int from, int to)
    {
        const int h = FHeights[size_t(from)];
        FHeights.erase(FHeights.begin() + from);
        FHeights.insert(FHeights.begin() + to, h);
        FTreeValid = false;
    }
    void Swap(int a, int b)
    {
        std::swap(FHeights[size_t(a)], FHeights[size_t(b)]);
        FTreeValid = false;
    }
    void Clear()
    {
        FHeights.clear();
        FTree.clear();
        FTreeValid = true;
    }

    void Set(int index, int height)
    {
        const qint64 delta = qint64(height) - FHeights[size_t(index)];
        FHeights[size_t(index)] = height;
        if (delta == 0 || !FTreeValid)
            return;
        for (size_t i = size_t(index) + 1; i < FTree.size(); i += i & (~i + 1))
            FTree[i] += delta;
    }

    // Sum of the heights of the rows before index.
    qint64 Prefix(int index) const
    {
        Build();
        qint64 sum = 0;
        for (size_t i = size_t(index); i > 0; i &= i - 1)
            sum += FTree[i];
        return sum;
    }
    qint64 Total() const { return Prefix(Count()); }

    // The first row whose bottom lies beyond y; -1 when y is negative or at or
    // below the bottom of the last row.
    int RowAt(qint64 y) const
    {
        if (y < 0)
            return -1;
        Build();
        size_t pos = 0;
        qint64 remaining = y;
        size_t step = 1;
        while (step * 2 < FTree.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            const size_t next = pos + step;
            if (next < FTree.size() && FTree[next] <= remaining) {
                pos = next;
                remaining -= FTree[next];
            }
        }
        // The first pos rows end at or above y, so row pos is the first to pass it.
        return int(pos) < Count() ? int(pos) : -1;
    }

private:
    void Build() const
    {
        if (FTreeValid)
            return;
        FTree.assign(FHeights.size() + 1, 0);
        for (size_t i = 1; i < FTree.size(); ++i) {
            FTree[i] += FHeights[i - 1];
            const size_t parent = i + (i & (~i + 1));
            if (parent < FTree.size())
                FTree[parent] += FTree[i];
        }
        FTreeValid = true;
    }

    std::vector<int> FHeights;
    mutable std::vector<qint64> FTree; // 1-based
    mutable bool FTreeValid = true;
};
