/*
 * Keeps the stage texts as given and expands their includes anew on each call, so an include
 * registered again later shows up in the next expansion. The calls append to one shared m_issues,
 * so expanding a faulty stage twice records its problem twice.
 */
#include "ZelShaderFile.h"

#include <utility>

#include "ZelShaderInclude.h"

ZelShaderFile::ZelShaderFile(std::string name, std::string vertexSource, std::string geometrySource,
                             std::string fragmentSource)
    : m_name(std::move(name)), m_vertexSource(std::move(vertexSource)), m_geometrySource(std::move(geometrySource)),
      m_fragmentSource(std::move(fragmentSource)) {}

std::string ZelShaderFile::expandedVertexSource() const {
  return ZelShaderInclude_expand(m_vertexSource, ZelShaderIssues::Vertex, &m_issues);
}

std::string ZelShaderFile::expandedGeometrySource() const {
  return ZelShaderInclude_expand(m_geometrySource, ZelShaderIssues::Geometry, &m_issues);
}

std::string ZelShaderFile::expandedFragmentSource() const {
  return ZelShaderInclude_expand(m_fragmentSource, ZelShaderIssues::Fragment, &m_issues);
}
