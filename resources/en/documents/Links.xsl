<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows Links.xml on the Links page. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>

  <xsl:template match="Group">
    <section class="panel links">
      <h2><xsl:value-of select="@name"/></h2>
      <ul><xsl:apply-templates select="Link"/></ul>
    </section>
  </xsl:template>

  <xsl:template match="Link">
    <li><a href="{@url}"><strong><xsl:value-of select="@name"/></strong><span><xsl:value-of select="."/></span></a></li>
  </xsl:template>
</xsl:stylesheet>
