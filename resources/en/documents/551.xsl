<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="ADVICE.XSL"/>
  <xsl:template match="/"><xsl:apply-templates select="Errors/Error[@code = 551]"/></xsl:template>
</xsl:stylesheet>
