// Script runtime: not built yet.
namespace maskfmt::script {
int runtime_placeholder() { return 0; }
}  // namespace maskfmt::script
