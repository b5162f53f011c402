// The GLSL texts of the built-in shaders and the include files they name.
//
// Every text begins with "#version 120". Vertex texts read the attributes "position",
// "normal", "textureCoordinate" and "vertexColor" and the renderer's uniforms
// "modelviewMatrix", "hasVertexColors" and "cameraMatrixInverse". Geometry texts are whole
// stages written for GLSL 1.50 (the GL pool raises their version line): points and lines become
// two triangles each; the tangent stage passes triangles through with their tangent frames. The include files are
// served to the GL pool's shader handling by name once ZelShaderSources_registerIncludes has run.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Registers the nine include files with the GL pool ("ZelGlslProjection.glsl",
// "ZelGlslAlpha.glsl", "ZelGlslRandom.glsl", "ZelGlslHsl.glsl", "ZelGlslTangent.glsl",
// "lighting.glsl", "noise3D.glsl", "trianglePoint.glsl", "triangleLine.glsl"). Runs its work
// once per process; callable from any thread.
void ZelShaderSources_registerIncludes(void);

// The text of a built-in include file by name, borrowed (static); null for another name.
const char *ZelShaderSources_getInclude(const char *name);

// Vertex stages. Plain: fragmentTextureCoordinate. With colours: also fragmentVertexColor.
extern const char *const ZelShaderSources_vertexPlain;
extern const char *const ZelShaderSources_vertexWithColors;
// For a geometry stage: geometryPosition and geometryNormal after cameraMatrixInverse ×
// modelviewMatrix, geometryTextureCoordinate, geometryVertexColor.
extern const char *const ZelShaderSources_vertexGeometryCamera;
// The same after modelviewMatrix only; the normalised form normalises geometryNormal.
extern const char *const ZelShaderSources_vertexGeometryView;
extern const char *const ZelShaderSources_vertexGeometryViewNormalized;
// Lit: fragmentPosition, fragmentNormal, fragmentVertexColor (and, for images, a normalised
// normal and fragmentTextureCoordinate).
extern const char *const ZelShaderSources_vertexLitColor;
extern const char *const ZelShaderSources_vertexLitImage;
// Unlit colour: fragmentVertexColor only.
extern const char *const ZelShaderSources_vertexUnlitColor;

// Geometry stages: points and lines to two triangles each; triangles with tangent frames.
extern const char *const ZelShaderSources_geometryPoint;
extern const char *const ZelShaderSources_geometryLine;
extern const char *const ZelShaderSources_geometryTangent;

// Fragment stages of the makers.
extern const char *const ZelShaderSources_fragmentCheckerboard;         // point and line programs
extern const char *const ZelShaderSources_fragmentCheckerboardTriangle; // darkens back faces
extern const char *const ZelShaderSources_fragmentLitColor;
extern const char *const ZelShaderSources_fragmentLitImage;
extern const char *const ZelShaderSources_fragmentUnlitImage;
extern const char *const ZelShaderSources_fragmentAlphaPassthru;
extern const char *const ZelShaderSources_fragmentAlphaPassthruFlipped;
extern const char *const ZelShaderSources_fragmentRect;
extern const char *const ZelShaderSources_fragmentRectAlphaPassthru;
extern const char *const ZelShaderSources_fragmentRectAlphaPassthruFlipped;
extern const char *const ZelShaderSources_fragmentUnlitColor;
extern const char *const ZelShaderSources_fragmentCircle;
extern const char *const ZelShaderSources_fragmentCheckmark; // begins "#version 120 " (trailing space)
extern const char *const ZelShaderSources_fragmentRoundedRectangle;
extern const char *const ZelShaderSources_fragmentRoundedRectangleTrack;
extern const char *const ZelShaderSources_fragmentLitImageDetails;
extern const char *const ZelShaderSources_fragmentLinearGradient;
extern const char *const ZelShaderSources_fragmentRadialGradient;
extern const char *const ZelShaderSources_fragmentFrostedGlass;         // point and line programs
extern const char *const ZelShaderSources_fragmentFrostedGlassTriangle; // times the vertex colour

#ifdef __cplusplus
}
#endif
