<?xml version="1.0" encoding="UTF-8"?>
<!-- Shared by the style sheets of the error codes. They name it in capitals, as it is unpacked. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>

  <xsl:template match="Error">
    <h2>What you can do</h2>
    <xsl:apply-templates select="*"/>
  </xsl:template>

  <xsl:template match="Advice">
    <p><xsl:value-of select="normalize-space()"/></p>
  </xsl:template>

  <xsl:template match="Command">
    <code><xsl:value-of select="concat(., ' ')"/><span class="this-address">ADDRESS</span></code>
  </xsl:template>
</xsl:stylesheet>
