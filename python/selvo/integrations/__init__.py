"""Adapters that put selvo's personal-data guard into the tools LLM
applications are built with. Each needs its package (an optional extra):
``selvo.integrations.openai`` the ``openai`` client, ``selvo.integrations.langchain``
``langchain-core``."""
