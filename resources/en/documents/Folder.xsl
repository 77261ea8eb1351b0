<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows the files of a folder on the Links page. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>

  <xsl:template match="LinkList[Link]">
    <section class="panel links">
      <h2>Documents</h2>
      <ul><xsl:apply-templates select="Link"/></ul>
    </section>
  </xsl:template>

  <xsl:template match="Link">
    <li>
      <a href="/{translate(URL, '\', '/')}">
        <img src="/{Icon}" width="18" height="18" alt=""/>
        <strong><xsl:value-of select="Name"/></strong>
      </a>
    </li>
  </xsl:template>
</xsl:stylesheet>
