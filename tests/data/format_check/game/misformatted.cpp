// Two-space indent, no spaces around the operator, the brace on the signature line.
int sum(int a,int b) {
  return a+b;
}
