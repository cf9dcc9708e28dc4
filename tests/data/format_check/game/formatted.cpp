// The same function as .clang-format lays it out.
int sum(int a, int b)
{
    return a + b;
}
