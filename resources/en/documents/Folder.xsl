<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows the files of a folder on the Links page. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>

  <xsl:template match="LinkList">
    <!-- The server hands out no other kind of document. -->
    <xsl:variable name="served" select="Link[contains('/.csv/.pdf/.txt/',
        concat('/', translate(substring(Name, string-length(Name) - 3), 'CDFPSTVX', 'cdfpstvx'), '/'))]"/>
    <xsl:if test="$served">
      <section class="panel links">
        <h2>Documents</h2>
        <ul><xsl:apply-templates select="$served"/></ul>
      </section>
    </xsl:if>
  </xsl:template>

  <xsl:template match="Link">
    <li>
      <a>
        <xsl:attribute name="href">
          <xsl:call-template name="Address"><xsl:with-param name="path" select="concat('/', URL)"/></xsl:call-template>
        </xsl:attribute>
        <img src="/{Icon}" width="18" height="18" alt=""/>
        <strong><xsl:value-of select="Name"/></strong>
      </a>
    </li>
  </xsl:template>

  <!-- Writing HTML escapes the other characters of an address, but takes these for its punctuation. -->
  <xsl:template name="Address">
    <xsl:param name="path"/>
    <xsl:variable name="first" select="substring($path, 1, 1)"/>
    <xsl:choose>
      <xsl:when test="$first = '#'">%23</xsl:when>
      <xsl:when test="$first = '%'">%25</xsl:when>
      <xsl:when test="$first = '?'">%3F</xsl:when>
      <xsl:otherwise><xsl:value-of select="translate($first, '\', '/')"/></xsl:otherwise>
    </xsl:choose>
    <xsl:if test="$path">
      <xsl:call-template name="Address"><xsl:with-param name="path" select="substring($path, 2)"/></xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
