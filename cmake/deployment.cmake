# Deployment settings: every address and name that differs between the operator's builds, in one place.
# Each is a cache variable with a default (cmake -DWELMORA_SUPPORT_URL=… replaces it) and an environment
# variable of the same meaning overrides it at run time; the README lists them. The target that owns the
# code reading a setting turns it into its own compile definition.

# The operator's backend service (scheme and host); $WELMORA_BACKEND_URL replaces it at run time.
# Read by the backend client in src/services.
set(WELMORA_BACKEND_BASE_URL "https://backend.welmora.example" CACHE STRING
    "Base address (scheme and host) of the operator's backend service")

# The customer-service chat page opened by the support buttons of the login page and the home shell;
# $WELMORA_SUPPORT_URL replaces it at run time.
set(WELMORA_SUPPORT_URL "https://support.welmora.example/chat" CACHE STRING
    "Customer-service chat page opened by the support buttons")

# The operator named in the privacy consent dialog and the legal texts (src/features/help); environment
# variables of the same names replace them at run time.
set(WELMORA_OPERATOR_NAME "Fendrel 运营团队" CACHE STRING "Operator named in the consent dialog and the legal texts")
set(WELMORA_OPERATOR_CONTACT "service@fendrel.example" CACHE STRING "Contact address given in the legal texts")
set(WELMORA_OPERATOR_REGION "中国" CACHE STRING "Postal region of the operator's seat")
