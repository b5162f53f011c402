// A shader file: a name and the GLSL texts of its vertex, geometry and fragment stages,
// offered with their include directives expanded.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
#include <string>

#include "ZelShaderIssues.h"

class ZelShaderFile {
public:
  // Any stage text may be empty (the geometry and fragment stages often are).
  ZelShaderFile(std::string name, std::string vertexSource, std::string geometrySource, std::string fragmentSource);

  const std::string &name() const { return m_name; }

  // The stage texts with #include "name" expanded from the registered include files
  // (ZelShaderInclude_register). Unknown includes are reported to issues().
  std::string expandedVertexSource() const;
  std::string expandedGeometrySource() const;
  std::string expandedFragmentSource() const;

  // Problems found while expanding.
  ZelShaderIssues &issues() const { return m_issues; }

private:
  std::string m_name;
  std::string m_vertexSource;
  std::string m_geometrySource;
  std::string m_fragmentSource;
  mutable ZelShaderIssues m_issues;
};
#endif

#pragma GCC visibility pop
